# The material functions from a script: materials on every pattern, infos and
# definitions read back and written again, names found, made unique and
# converted, custom shader patterns kept by a project file, images made from
# raw pixels and files, map conversions, texture-map folders, and the errors
# of bad calls.
import os
import shutil
import tempfile

import olm

mat = olm.material
Color = olm.core.Color


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        if str(error) != message:
            raise Exception("expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


def check(condition, what):
    if not condition:
        raise Exception(what)


def near(a, b):
    return abs(a - b) <= 1e-9


def same_select(a, b):
    if a[0] != b[0]:
        return False
    if a[0] == "coeff":
        return near(a[1], b[1])
    if a[0] == "color":
        return near(a[1].r, b[1].r) and near(a[1].g, b[1].g) and near(a[1].b, b[1].b)
    if a[0] == "texture":
        return (a[1].image == b[1].image and a[1].channel == b[1].channel and near(a[1].tilling.x, b[1].tilling.x)
                and near(a[1].tilling.y, b[1].tilling.y))
    return a[1] is None and b[1] is None


PBR_FIELDS = ["albedo", "normal", "metallic", "roughness", "ao", "opacity"]

# One material per pattern, and the kind each reports.
kinds = {"PBR": 4, "standard": 2, "color": 1, "unlittexture": 3}
for pattern, kind in kinds.items():
    material = mat.createMaterial("on_" + pattern, pattern)
    check(mat.getMaterialPatternType(material) == kind, "pattern type of %s" % pattern)
patterns = mat.getAllMaterialPatterns()
check(sorted(patterns) == ["PBR", "color", "standard", "unlittexture"], "patterns %r" % patterns)
text = mat.createMaterial("on_text", "text")
expect_error(lambda: mat.getMaterialPatternType(text), "wrong pattern type : text")

# Custom shader pattern: uniforms, code, a material on it.
toon = mat.createCustomMaterialPattern("Toon")
check(mat.findCustomMaterialPatternByName("Toon") == toon, "custom pattern by name")
check(mat.findCustomMaterialPatternByName("Nothing") == 0, "unknown custom pattern")
mat.addUniformProperty(toon, "tint", mat.ShaderUniformType.COLOR)
mat.addUniformProperty(toon, "map", mat.ShaderUniformType.COLORORTEXTURE)
mat.setVertexShader(toon, "void main() { gl_Position = vec4(0.0); }")
mat.setFragmentShader(toon, "// \"quoted\" \\ text\nvoid main() {}")
on_toon = mat.createMaterial("on_toon", "Toon")
check(mat.getMaterialPatternType(on_toon) == 0, "custom pattern type")
check("Toon" in mat.getAllMaterialPatterns(), "custom pattern listed")

# A texture repeats once by default: tilling (0, 0) would show one texel.
texture = mat.Texture()
check(texture.tilling.x == 1 and texture.tilling.y == 1 and texture.offset.x == 0, "Texture defaults")

# PBR infos round trip: what is written is read back; the name is not used.
wood = mat.createMaterial("Wood", "PBR")
infos = mat.getPBRMaterialInfos(wood)
infos.name = "Other"
infos.albedo = ["color", Color(0.2, 0.4, 0.6)]
infos.roughness = ["coeff", 0.25]
mat.setPBRMaterialInfos(wood, infos)
again = mat.getPBRMaterialInfos(wood)
check(again.name == "Wood", "setPBRMaterialInfos renamed the material")
for field in PBR_FIELDS:
    check(same_select(getattr(again, field), getattr(infos, field)), "PBR field %s" % field)

# A definition read and created again gives an equal material.
definition = mat.getMaterialDefinition(wood)
copy = mat.createMaterialFromDefinition(definition)
copied = mat.getMaterialDefinition(copy)
check(copied.name == "Wood" and copied.id == copy, "copied definition")
for field in PBR_FIELDS:
    check(same_select(getattr(copied, field), getattr(definition, field)), "definition field %s" % field)
definitions = mat.getMaterialDefinitions([wood, 0, copy])
check(len(definitions) == 3 and definitions[1].name == "" and definitions[1].id == 0, "definition of 0")
bad = mat.getMaterialDefinition(wood)
bad.normal = ["", None]
before = len(mat.getAllMaterials())
expect_error(lambda: mat.createMaterialFromDefinition(bad), "unknown ColorOrTexture type")
check(len(mat.getAllMaterials()) == before, "a failed definition left a material")
created = mat.createMaterialsFromDefinitions([definition, bad, definition])
check(created[1] == 0 and created[0] != 0 and created[2] != 0, "definitions %r" % created)

# Find, rename, convert.
steel = mat.createMaterial("Steel", "standard")
stein = mat.createMaterial("Stein", "standard")
mat.createMaterial("MySteel", "standard")
found = mat.findMaterialsByProperty("Name", "Ste.*")
check(sorted(found) == sorted([steel, stein]), "found %r" % found)
check(mat.findMaterialsByProperty("NoSuchProperty", ".*") == [], "unknown property")
check(mat.findMaterialsByProperty("Name", "a" * 1000) == [], "long expression")
long_name = mat.createMaterial("x" * 200000, "color")
check(mat.findMaterialsByProperty("Name", "(x|y)*") == [long_name], "long text matched")
check(mat.findMaterialsByPattern("Toon") == [on_toon], "materials on Toon")
twin = mat.createMaterial("Steel", "standard")
mat.makeMaterialNamesUnique()
check(olm.core.getProperty(steel, "Name") == "Steel_1", "renamed %s" % olm.core.getProperty(steel, "Name"))
check(olm.core.getProperty(twin, "Name") == "Steel", "newest keeps its name")

# Images from raw pixels, files and conversions.
folder = tempfile.mkdtemp()
try:
    pixels = bytearray(range(32))
    image = mat.createImageFromDefinition(mat.ImageDefinition(0, "pixels", 4, 2, 8, 4, pixels))
    read = mat.getImageDefinition(image)
    check(read.name == "pixels" and read.data == pixels, "image definition read back")
    check(mat.getImageSize(image) == {"width": 4, "height": 2}, "image size")
    check(mat.getAllImages()[0] == 0 and image in mat.getAllImages(), "image list")
    again = mat.createImageFromDefinition(read)
    check(mat.getImageDefinition(again).data == pixels, "definition re-created")
    png = os.path.join(folder, "Copy_Albedo.png")
    mat.exportImage(image, png)
    imported = mat.importImage(png)
    check(mat.getImageDefinition(imported).name == "Copy_Albedo", "imported name")
    check(mat.getImageDefinition(imported).data == pixels, "PNG round trip")

    grey = bytearray([77] * (3 * 3 * 3))
    height_map = mat.createImageFromDefinition(mat.ImageDefinition(0, "h", 3, 3, 8, 3, grey))
    normal = mat.getImageDefinition(mat.convertHeightMapToNormalMap(height_map))
    check(normal.name == "normal_map" and normal.data == bytearray([128, 128, 255] * 9), "constant height map")
    flat = mat.createImageFromDefinition(mat.ImageDefinition(0, "n", 4, 2, 8, 3, bytearray([128, 128, 255] * 8)))
    heights = mat.getImageDefinition(mat.convertNormalMapToHeightMap(flat, 2))
    check(heights.name == "height_map" and len(set(heights.data)) == 1, "flat normal map")

    # A folder of maps: Wood gets three textures, Steel_Diffuse leaves the
    # standard Steel alone, notes.txt is skipped and a folder loop ends.
    maps = os.path.join(folder, "maps")
    os.makedirs(os.path.join(maps, "sub"))
    for name in ["Oak_Albedo.png", "Oak_Roughness.png", "sub/Oak_Normal.png", "Steel_Diffuse.png"]:
        shutil.copy(png, os.path.join(maps, name))
    with open(os.path.join(maps, "notes.txt"), "w") as notes:
        notes.write("not an image")
    os.symlink(maps, os.path.join(maps, "sub", "loop"))
    mat.createMaterialsFromMaps(maps)
    oak = mat.findMaterialsByProperty("Name", "Oak")
    check(len(oak) == 1, "one Oak %r" % oak)
    oak_infos = mat.getPBRMaterialInfos(oak[0])
    check([oak_infos.albedo[0], oak_infos.normal[0], oak_infos.roughness[0], oak_infos.metallic[0]] ==
          ["texture", "texture", "texture", "coeff"], "Oak textures")
    check(mat.getMaterialPatternType(twin) == 2, "Steel stayed standard")
    expect_error(lambda: mat.createMaterialsFromMaps(os.path.join(folder, "missing")),
                 "error while listing directory %s : (errno=2)" % os.path.join(folder, "missing"))

    # Shader texts survive a project file; a pattern deleted while in use
    # leaves a project that saves and loads.
    project = os.path.join(folder, "shaders.olm")
    olm.core.save(project)
    olm.core.resetSession()
    olm.core.load(project)
    loaded = mat.findCustomMaterialPatternByName("Toon")
    check(loaded != 0, "custom pattern loaded")
    check(olm.core.getProperty(loaded, "VertexShaderCode") == "void main() { gl_Position = vec4(0.0); }",
          "vertex code %r" % olm.core.getProperty(loaded, "VertexShaderCode"))
    used = mat.findMaterialsByPattern("Toon")
    check(len(used) == 1, "material on the loaded pattern")
    olm.core.deleteEntities([loaded])
    olm.core.save(project)
    olm.core.resetSession()
    olm.core.load(project)
    check(mat.findCustomMaterialPatternByName("Toon") == 0, "deleted pattern came back")
finally:
    shutil.rmtree(folder)

# Conversion to colours.
mat.clearAllMaterials()
check(mat.getAllMaterials() == [], "clearAllMaterials left materials")
red = mat.createMaterial("Red", "standard")
olm.core.setProperty(red, "diffuse", "COLOR([0.8, 0.1, 0.1])")
olm.core.setProperty(red, "transparency", "0.25")
mat.convertAllMaterialsToColors()
color = mat.getColorMaterialInfos(red).color
check(near(color.r, 0.8) and near(color.g, 0.1) and near(color.a, 0.75), "converted colour")

# Bad calls, each with its own message.
pattern = mat.createCustomMaterialPattern("")
cases = [
    (lambda: mat.createMaterial("A", "Standard"), "Standard is an invalid pattern name"),
    (lambda: mat.setMaterialPattern(red, "nothing"), "pattern nothing does not exist"),
    (lambda: mat.setMaterialPattern(pattern, "PBR"), "material %d does not exist" % pattern),
    (lambda: mat.findMaterialsByPattern("nothing"), "invalid material pattern name nothing"),
    (lambda: mat.findMaterialsByProperty("Name", "("), None),
    (lambda: mat.createCustomMaterialPattern("PBR"), "Material pattern with this name (PBR) already exists !"),
    (lambda: mat.setVertexShader(red, ""), "custom material pattern %d does not exist" % red),
    (lambda: mat.addUniformProperty(pattern, "u", 3), "invalid value 3 for enum type Material.ShaderUniformType"),
    (lambda: mat.addUniformProperty(pattern, "u", 11.0), "Invalid long"),
    (lambda: mat.getPBRMaterialInfos(red), "wrong pattern type for material %d" % red),
    (lambda: mat.getMaterialDefinition(pattern), "Invalid material identifier %d" % pattern),
    (lambda: mat.getImageSize(red), "invalid image identifier %d" % red),
    (lambda: mat.getImageDefinitions([0]), "invalid image identifier 0"),
    (lambda: mat.exportImage(red, "x.png"), "invalid image identifier %d" % red),
    (lambda: mat.convertHeightMapToNormalMap(red, "2"), "Invalid double"),
    (lambda: mat.createImageFromDefinition(mat.ImageDefinition(0, "", 0, 1, 8, 3, bytearray())),
     "invalid image definition : width and height must lie between 1 and 65536"),
    (lambda: mat.createImageFromDefinition(mat.ImageDefinition(0, "", 1, 1, 12, 3, bytearray())),
     "invalid image definition : bitsPerComponent must be 8, 16 or 32"),
    (lambda: mat.createImageFromDefinition(mat.ImageDefinition(0, "", 2, 2, 8, 3, bytearray(5))),
     "invalid image definition : data holds fewer bytes than width x height x componentsCount x "
     "bitsPerComponent / 8"),
]
for call, message in cases:
    if message is None:
        try:
            call()
        except olm.Error as error:
            check(str(error).startswith("invalid regular expression \"(\""), "regex error %s" % error)
            continue
        raise Exception("no error for an invalid expression")
    expect_error(call, message)
check(mat.findCustomMaterialPatternByName("CustomMaterial %d" % pattern) == pattern, "fallback name")
check(not os.path.exists("x.png"), "exportImage wrote for a bad id")

print("material api ok")
