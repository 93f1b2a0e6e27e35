#version 330 core
// Ribbons: the vertex colour's alpha fades stretches out.
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main() {
    o_Color = _BaseColor * v_Color * texture(_BaseMap, v_Uv);
    if (o_Color.a < u_AlphaCutoff) discard;
}
