// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM Texture fonttexture;
OLM_UNIFORM vec4 foregroundcolor;
OLM_END_MATERIAL_UNIFORM_LAYOUT
uniform sampler2D fonttextureSampler;

smooth in vec2 oTexCoord;

vec4 fragment_shader()
{
    float coverage = texture(fonttextureSampler, oTexCoord).r;
    return vec4(1.0, 1.0, 1.0, coverage) * foregroundcolor;
}
