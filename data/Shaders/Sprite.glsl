// Sprites, meshes and lines: the texel times the vertex colour times the material's tint.
// ROLLING turns and slides the middle of the picture inside its sprite's cell (_SpriteRect: the
// cell's lowest texture coordinates and its size) by _RotationMatrix, about the cell's centre and
// wrapping round it, while the sprite's rim and outline stay: a boulder rolling where it stands.
// TINT_ADDITIVE adds the tint's colour instead (a flash), keeping the texel's alpha; DESATURATE
// keeps only _Saturation of the colour (0 grey, 1 as it is).
// PAPER draws a sheet's side: the paper's grain (value noise over the picture, _GrainScale cells
// across it, lightening and darkening by up to half _GrainStrength, the paper's mean kept), its
// tint (_Color), the flaps' fold highlight (_FoldHighlight, toward white), then the per-sheet
// _Saturation, _Darken (toward black), _Dissolve (the share of the grain's cells that let the
// paper through) and _Transparency (the alpha kept). Last the sheet's colour grade: its tables,
// interpolation and contribution baked into one table (_LUTSample, laid out as ColorGrading.glsl's;
// _LUTHasSample 0 grades nothing), so a mood costs one texture fetch a pixel of paper; then a lightning
// flash (the weather's global _LightningStrength) lightens the paper toward white.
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
#if defined(DESATURATE) || defined(PAPER)
uniform float _Saturation;
#endif
#ifdef ROLLING
uniform mat4 _RotationMatrix;
uniform vec4 _SpriteRect;
#endif
#ifdef PAPER
uniform float _GrainScale;
uniform float _GrainStrength;
uniform float _FoldHighlight;
uniform float _Darken;
uniform float _Dissolve;
uniform float _Transparency;
uniform sampler2D _LUTSample;
uniform float _LUTHasSample;
uniform float _LightningStrength;

const float kLUTSize = 16.0;

// One fetch: red and green filtered, blue at the nearest slice (a grade's change over half a
// slice, a 30th of the range, is below what the paper's grain moves).
vec3 Lookup(sampler2D table, vec3 c) {
  c = clamp(c, 0.0, 1.0);
  float slice = floor(c.b * (kLUTSize - 1.0) + 0.5);
  float x = (c.r * (kLUTSize - 1.0) + 0.5) / (kLUTSize * kLUTSize);
  float y = (c.g * (kLUTSize - 1.0) + 0.5) / kLUTSize;
  return texture(table, vec2(x + slice / kLUTSize, y)).rgb;
}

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
#endif
out vec4 o_color;
void main() {
#ifdef ROLLING
  vec4 texel = texture(_MainTex, v_uv);
  vec2 size = max(_SpriteRect.zw, vec2(1e-6));
  vec2 local = (v_uv - _SpriteRect.xy) / size - 0.5;
  // Only the middle of the cell rolls (a disc of 0.3 cells round its centre, taking its picture from
  // the middle 0.6 of the cell, wrapped): the sprite's rim and outline stay where they are.
  const float kInner = 0.6;
  if (length(local) < kInner * 0.5) {
    vec2 turned = fract((_RotationMatrix * vec4(local / kInner, 0.0, 1.0)).xy + 0.5) - 0.5;
    vec4 rolled = texture(_MainTex, _SpriteRect.xy + (0.5 + turned * kInner) * size);
    if (rolled.a > 0.5) texel.rgb = rolled.rgb;
  }
  texel *= v_color;
#else
  vec4 texel = texture(_MainTex, v_uv) * v_color;
#endif
#ifdef PAPER
  float grain = Grain(v_uv * _GrainScale);
  if (_Dissolve > 0.0 && grain < _Dissolve) discard;
  texel.rgb *= 1.0 + _GrainStrength * (grain - 0.5);
  texel.rgb = mix(texel.rgb * _Color.rgb, vec3(1.0), clamp(_FoldHighlight, 0.0, 1.0));
#endif
#if defined(DESATURATE) || defined(PAPER)
  float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
  texel.rgb = mix(vec3(grey), texel.rgb, _Saturation);
#endif
#ifdef PAPER
  vec3 paper = texel.rgb * (1.0 - clamp(_Darken, 0.0, 1.0));
  if (_LUTHasSample > 0.5) paper = Lookup(_LUTSample, paper);
  paper += (vec3(1.0) - paper) * (0.6 * clamp(_LightningStrength, 0.0, 1.0));
  o_color = vec4(paper, texel.a * _Color.a * _Transparency);
#elif defined(TINT_ADDITIVE)
  o_color = vec4(clamp(texel.rgb + _Color.rgb, 0.0, 1.0), texel.a);
#else
  o_color = texel * _Color;
#endif
}
