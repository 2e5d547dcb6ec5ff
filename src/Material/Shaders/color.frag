// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM vec4 color;
OLM_END_MATERIAL_UNIFORM_LAYOUT

vec4 getMainColor()
{
    return color;
}

vec4 fragment_shader()
{
    return pbr(srgb_to_linear(color.rgb), 0.05, 0.35, 1.0, color.a, normalize(OLMNormalWorld));
}
