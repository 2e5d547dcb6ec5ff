// <material specific uniform declaration>
OLM_BEGIN_MATERIAL_UNIFORM_LAYOUT
OLM_UNIFORM ColorOrTexture albedo;
OLM_UNIFORM ColorOrTexture normal;
OLM_UNIFORM CoeffOrTexture metallic;
OLM_UNIFORM CoeffOrTexture roughness;
OLM_UNIFORM CoeffOrTexture ao;
OLM_UNIFORM CoeffOrTexture opacity;
OLM_END_MATERIAL_UNIFORM_LAYOUT
uniform sampler2D albedoSampler;
uniform sampler2D normalSampler;
uniform sampler2D metallicSampler;
uniform sampler2D roughnessSampler;
uniform sampler2D aoSampler;
uniform sampler2D opacitySampler;

smooth out vec2 oAlbedoTexCoord;
smooth out vec2 oNormalTexCoord;
smooth out vec2 oMetallicTexCoord;
smooth out vec2 oRoughnessTexCoord;
smooth out vec2 oAOTexCoord;
smooth out vec2 oOpacityTexCoord;
smooth out vec3 oTangent;
smooth out vec3 oBinormal;
smooth out vec2 oTexCoord0;

void vertex_shader()
{
    if (albedo.isColor == 0)
        oAlbedoTexCoord = transform_texture(albedo.texture);
    if (normal.isColor == 0)
        oNormalTexCoord = transform_texture(normal.texture);
    if (metallic.isCoeff == 0)
        oMetallicTexCoord = transform_texture(metallic.texture);
    if (roughness.isCoeff == 0)
        oRoughnessTexCoord = transform_texture(roughness.texture);
    if (ao.isCoeff == 0)
        oAOTexCoord = transform_texture(ao.texture);
    if (opacity.isCoeff == 0)
        oOpacityTexCoord = transform_texture(opacity.texture);
    if (OLMHasTangents > 0) {
        oTangent = applyNormalMatrix(OLMTangent.xyz);
        oBinormal = cross(OLMNormalWorld, oTangent) * OLMTangent.w;
    } else {
        oTexCoord0 = OLMTexCoord0;
    }
}
