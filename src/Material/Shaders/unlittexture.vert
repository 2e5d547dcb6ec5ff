// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM Texture unlittexture;
OLM_UNIFORM int exposed;
OLM_END_MATERIAL_UNIFORM_LAYOUT
uniform sampler2D unlittextureSampler;

smooth out vec2 oTexCoord;

void vertex_shader()
{
    oTexCoord = transform_texture(unlittexture);
}
