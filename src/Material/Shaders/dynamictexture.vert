// <material specific uniform declaration>
uniform sampler2D dyntextureSampler;

smooth out vec2 oTexCoord;

void vertex_shader()
{
    oTexCoord = get_uv_channel(0);
}
