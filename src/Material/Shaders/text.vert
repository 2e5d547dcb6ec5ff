// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM Texture fonttexture;
OLM_UNIFORM vec4 foregroundcolor;
OLM_END_MATERIAL_UNIFORM_LAYOUT
uniform sampler2D fonttextureSampler;

smooth out vec2 oTexCoord;

void vertex_shader()
{
    oTexCoord = transform_texture(fonttexture);
}
