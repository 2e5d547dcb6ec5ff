// <material specific uniform declaration>
uniform sampler2D dyntextureSampler;

smooth in vec2 oTexCoord;

vec4 getMainColor()
{
    return texture(dyntextureSampler, oTexCoord);
}

vec4 fragment_shader()
{
    return texture(dyntextureSampler, oTexCoord);
}
