// Sprite masks: marks the stencil where the mask's texel is at least _Cutoff opaque and writes
// no colour (the material turns colour writes off); everything else is discarded.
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
uniform float _Cutoff;
out vec4 o_color;
void main() {
  if (texture(_MainTex, v_uv).a < _Cutoff) discard;
  o_color = vec4(1.0);
}
