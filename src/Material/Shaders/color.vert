// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM vec4 color;
OLM_END_MATERIAL_UNIFORM_LAYOUT

void vertex_shader()
{
}
