// The scene buffer drawn onto the frame through the colour grade, baked by FrameGrading into one
// lookup table (16 slices of 16 x 16 side by side: blue picks the slice, red runs across it, green
// down it). Without a table (_LUTHasSample 0) the colour is as it is: the scene is only stretched.
#shader vertex
#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}

#shader fragment
#version 330 core
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform sampler2D _LUTSample;
uniform float _LUTHasSample;
out vec4 o_color;

const float kSize = 16.0;

vec3 Lookup(sampler2D table, vec3 c) {
  c = clamp(c, 0.0, 1.0);
  float slice = c.b * (kSize - 1.0);
  float s0 = floor(slice);
  float s1 = min(s0 + 1.0, kSize - 1.0);
  // Texel centres: red across a slice, green down it.
  float x = (c.r * (kSize - 1.0) + 0.5) / (kSize * kSize);
  float y = (c.g * (kSize - 1.0) + 0.5) / kSize;
  vec3 a = texture(table, vec2(x + s0 / kSize, y)).rgb;
  vec3 b = texture(table, vec2(x + s1 / kSize, y)).rgb;
  return mix(a, b, slice - s0);
}

void main() {
  vec3 scene = texture(_MainTex, v_uv).rgb;
  o_color = vec4(_LUTHasSample > 0.5 ? Lookup(_LUTSample, scene) : scene, 1.0);
}
