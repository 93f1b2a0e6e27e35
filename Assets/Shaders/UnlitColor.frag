#version 330 core
uniform vec4 _BaseColor;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main() {
    if (_BaseColor.a < u_AlphaCutoff) discard;
    o_Color = _BaseColor;
}
