// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM Texture unlittexture;
OLM_UNIFORM int exposed;
OLM_END_MATERIAL_UNIFORM_LAYOUT
uniform sampler2D unlittextureSampler;

smooth in vec2 oTexCoord;

vec4 getMainColor()
{
    return texture(unlittextureSampler, oTexCoord);
}

vec4 fragment_shader()
{
    vec4 color = texture(unlittextureSampler, oTexCoord);
    if (unlittexture.srgb > 0)
        color.rgb = srgb_to_linear(color.rgb);
    if (exposed > 0) {
        if (OLMSelectionToolSensitive > 0)
            color.rgb = tone_map(color.rgb, OLMHDRExposure);
        else
            color.rgb = tone_map(color.rgb, 1.0);
    }
    color.rgb = linear_to_srgb(color.rgb);
    return color;
}
