#version 330 core
// One directional light plus ambient; base colour times vertex colour times texture.
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 _BaseColor;
uniform sampler2D _BaseMap;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_AmbientColor;
uniform float u_AlphaCutoff;
out vec4 o_Color;
void main() {
    vec4 albedo = _BaseColor * v_Color * texture(_BaseMap, v_Uv);
    if (albedo.a < u_AlphaCutoff) discard;
    float lambert = max(dot(normalize(v_Normal), -u_LightDirection), 0.0);
    vec3 light = u_AmbientColor.rgb + u_LightColor.rgb * lambert;
    o_Color = vec4(albedo.rgb * light, albedo.a);
}
