#version 330 core
// Pixels, origin bottom-left, to clip space.
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.xy / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
