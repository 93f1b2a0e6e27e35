#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _BaseMap;
out vec4 o_Color;
void main() {
    o_Color = v_Color * texture(_BaseMap, v_Uv);
}
