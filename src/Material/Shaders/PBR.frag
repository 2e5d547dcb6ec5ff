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

smooth in vec2 oAlbedoTexCoord;
smooth in vec2 oNormalTexCoord;
smooth in vec2 oMetallicTexCoord;
smooth in vec2 oRoughnessTexCoord;
smooth in vec2 oAOTexCoord;
smooth in vec2 oOpacityTexCoord;
smooth in vec3 oTangent;
smooth in vec3 oBinormal;
smooth in vec2 oTexCoord0;

vec4 getMainColor()
{
    return getColorOrTextureColor(albedo, albedoSampler, oAlbedoTexCoord);
}

vec3 getNormal()
{
    vec3 worldNormal = normalize(OLMNormalWorld);
    if (normal.isColor != 0)
        return worldNormal;
    vec3 tangent;
    vec3 binormal;
    if (OLMHasTangents > 0) {
        tangent = oTangent;
        binormal = oBinormal;
    } else {
        vec3 q1 = dFdx(OLMPositionWorld);
        vec3 q2 = dFdy(OLMPositionWorld);
        vec2 st1 = dFdx(oTexCoord0);
        vec2 st2 = dFdy(oTexCoord0);
        tangent = normalize(q1 * st2.t - q2 * st1.t);
        binormal = normalize(-q1 * st2.s + q2 * st1.s);
    }
    vec3 sampled = texture(normalSampler, oNormalTexCoord).rgb * 2.0 - 1.0;
    mat3 frame = mat3(normalize(tangent), normalize(binormal), worldNormal);
    return normalize(frame * sampled);
}

vec4 fragment_shader()
{
    vec4 baseColor = getMainColor();
    vec3 linearAlbedo = srgb_to_linear(baseColor.rgb);
    float metallicValue = getCoeffOrTextureCoeff(metallic, metallicSampler, oMetallicTexCoord);
    float roughnessValue = getCoeffOrTextureCoeff(roughness, roughnessSampler, oRoughnessTexCoord);
    float aoValue = getCoeffOrTextureCoeff(ao, aoSampler, oAOTexCoord);
    float alpha = getCoeffOrTextureCoeff(opacity, opacitySampler, oOpacityTexCoord) * baseColor.a;
    return pbr(linearAlbedo, metallicValue, roughnessValue, aoValue, alpha, getNormal());
}
