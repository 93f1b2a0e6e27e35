#version 330 core
// Each vertex is a corner of a camera-facing quad: the centre moved by the corner along the
// camera's right and up axes.
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
layout(location = 5) in float a_Size;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    vec2 offset = (a_Uv - 0.5) * a_Size;
    vec3 world = a_Position + u_CameraRight * offset.x + u_CameraUp * offset.y;
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
