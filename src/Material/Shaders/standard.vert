// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM ColorOrTexture diffuse;
OLM_UNIFORM ColorOrTexture specular;
OLM_UNIFORM float shininess;
OLM_UNIFORM float transparency;
OLM_UNIFORM ColorOrTexture ambient;
OLM_UNIFORM ColorOrTexture emissive;
OLM_END_MATERIAL_UNIFORM_LAYOUT
uniform sampler2D ambientSampler;
uniform sampler2D diffuseSampler;
uniform sampler2D emissiveSampler;
uniform sampler2D specularSampler;

smooth out vec2 oAmbientTexCoord;
smooth out vec2 oDiffuseTexCoord;
smooth out vec2 oEmissiveTexCoord;
smooth out vec2 oSpecularTexCoord;

void vertex_shader()
{
    if (ambient.isColor == 0)
        oAmbientTexCoord = transform_texture(ambient.texture);
    if (diffuse.isColor == 0)
        oDiffuseTexCoord = transform_texture(diffuse.texture);
    if (emissive.isColor == 0)
        oEmissiveTexCoord = transform_texture(emissive.texture);
    if (specular.isColor == 0)
        oSpecularTexCoord = transform_texture(specular.texture);
}
