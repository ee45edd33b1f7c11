// A picture drawn in grey with _Saturation of its colour kept (0 grey, 1 as it is): used to show a
// render texture on a quad with a value of its own.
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
uniform float _Saturation;
out vec4 o_color;
void main() {
  vec4 c = texture(_MainTex, v_uv) * v_color;
  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(vec3(grey), c.rgb, _Saturation), c.a);
}
