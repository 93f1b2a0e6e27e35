#version 330 core
// Camera-facing quads shown as soft round dots.
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
out vec4 o_Color;
void main() {
    float r = length(v_Uv * 2.0 - 1.0);
    float disc = 1.0 - smoothstep(0.8, 1.0, r);
    vec4 c = _BaseColor * v_Color * texture(_BaseMap, v_Uv);
    o_Color = vec4(c.rgb, c.a * disc);
}
