// A paper sheet's sides: the side's picture with the sheet's material values. The paper's grain
// (value noise over the picture, _GrainScale cells across it, lightening and darkening by
// up to half _GrainStrength, the paper's mean kept), its tint
// (_Color), the fold highlight of the flaps (_FoldHighlight, lightening toward white), then the
// per-sheet values: _Saturation (0 grey), _Darken (toward black), _Dissolve (the share of the
// grain's cells that let the paper through) and _Transparency (the alpha kept).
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
uniform float _GrainScale;
uniform float _GrainStrength;
uniform float _FoldHighlight;
uniform float _Saturation;
uniform float _Darken;
uniform float _Dissolve;
uniform float _Transparency;
out vec4 o_color;

float Hash(vec2 p) {
  p = fract(p * vec2(0.1031, 0.1030));
  p += dot(p, p.yx + 33.33);
  return fract((p.x + p.y) * p.x);
}

// Smooth noise from 0 to 1: the hashed corners of the cell, blended.
float Grain(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float a = Hash(i), b = Hash(i + vec2(1.0, 0.0)), c = Hash(i + vec2(0.0, 1.0)), d = Hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main() {
  vec4 c = texture(_MainTex, v_uv) * v_color;
  float grain = Grain(v_uv * _GrainScale);
  c.rgb *= 1.0 + _GrainStrength * (grain - 0.5);
  c.rgb *= _Color.rgb;
  c.rgb = mix(c.rgb, vec3(1.0), clamp(_FoldHighlight, 0.0, 1.0));
  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  c.rgb = mix(vec3(grey), c.rgb, _Saturation);
  c.rgb *= 1.0 - clamp(_Darken, 0.0, 1.0);
  if (_Dissolve > 0.0 && grain < _Dissolve) discard;
  o_color = vec4(c.rgb, c.a * _Color.a * _Transparency);
}
