// Sprites, meshes and lines: the texel times the vertex colour times the material's tint.
// TINT_ADDITIVE adds the tint's colour instead (a flash), keeping the texel's alpha; DESATURATE
// keeps only _Saturation of the colour (0 grey, 1 as it is).
#shader vertex
#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}

#shader fragment
#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef DESATURATE
uniform float _Saturation;
#endif
out vec4 o_color;
void main() {
  vec4 texel = texture(_MainTex, v_uv) * v_color;
#ifdef DESATURATE
  float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
  texel.rgb = mix(vec3(grey), texel.rgb, _Saturation);
#endif
#ifdef TINT_ADDITIVE
  o_color = vec4(clamp(texel.rgb + _Color.rgb, 0.0, 1.0), texel.a);
#else
  o_color = texel * _Color;
#endif
}
