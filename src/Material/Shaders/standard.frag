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

smooth in vec2 oAmbientTexCoord;
smooth in vec2 oDiffuseTexCoord;
smooth in vec2 oEmissiveTexCoord;
smooth in vec2 oSpecularTexCoord;

vec4 getMainColor()
{
    return getColorOrTextureColor(diffuse, diffuseSampler, oDiffuseTexCoord);
}

vec4 fragment_shader()
{
    vec4 diffuseColor = getMainColor();
    vec4 ambientColor = getColorOrTextureColor(ambient, ambientSampler, oAmbientTexCoord);
    vec4 emissiveColor = getColorOrTextureColor(emissive, emissiveSampler, oEmissiveTexCoord);
    vec4 specularColor = getColorOrTextureColor(specular, specularSampler, oSpecularTexCoord);

    vec3 N = normalize(OLMNormalWorld);
    vec3 V = normalize(OLMPointToCameraWorld);
    vec3 lightSum = vec3(0.0);
    for (int i = 0; i < OLMLightCount; ++i) {
        LightProbe probe = getLightProbe(i, OLMPositionWorld);
        vec3 radiance = probe.color * probe.attenuation;
        vec3 L = probe.direction;
        float ndl = max(dot(N, L), 0.0);
        vec3 H = normalize(V + L);
        float ndh = max(dot(N, H), 0.0);
        float specularCoefficient = max(0.0, pow(ndh, shininess * 128.0));
        lightSum += diffuseColor.rgb * radiance * ndl + specularColor.rgb * radiance * specularCoefficient;
    }

    vec3 ambientTerm;
    if (OLMHasIBL > 0) {
        vec3 linearDiffuse = srgb_to_linear4(diffuseColor).rgb;
        float intensity = max(specularColor.r, max(specularColor.g, specularColor.b));
        float roughness = 0.5 - (min(shininess, 1.0) * intensity) * 0.5;
        ambientTerm = computeIBL(vec3(0.04), reflect(-V, N), linearDiffuse, 0.5, roughness, 1.0);
        emissiveColor = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        ambientTerm = ambientColor.rgb * 0.2;
    }

    vec3 color = emissiveColor.rgb + ambientTerm + lightSum;
    float alpha = diffuseColor.a - transparency;
    if (OLMHasIBL > 0)
        color = linear_to_srgb(tone_map(color, OLMHDRExposure));
    else
        color = tone_map(color, (OLMHDRExposure - 2.0) * 0.3);
    return clamp(vec4(color, alpha), 0.0, 1.0);
}
