# Components, metadata entries, tree searches and matrices through
# olm.scene: values cross the boundary unchanged and errors arrive as
# olm.Error with the engine's message.
import olm

scene = olm.scene


def check(condition, text):
    if not condition:
        raise Exception(text)


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        check(message in str(error), "expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


root = scene.getRoot()
bolt = scene.createOccurrence("Bolt", root)
nut = scene.createOccurrence("Nut", root)

metadata = scene.addComponent(bolt, scene.ComponentType.Metadata)
check(scene.getComponentType(metadata) == scene.ComponentType.Metadata, "component type")
check(scene.getComponentOccurrence(metadata) == bolt, "component occurrence")
check(scene.listComponents(bolt) == [metadata], "listed components")
expect_error(lambda: scene.addComponent(bolt, scene.ComponentType.Metadata),
             "The occurrence %d already contains a component of type Metadata" % bolt)
expect_error(lambda: scene.addComponent(bolt, scene.ComponentType.Widget), "Invalid component type 12039")
expect_error(lambda: scene.addComponent(bolt, 12), "invalid value 12 for enum type")

value = 'grade "8.8" \\ zinc'
scene.addMetadata(metadata, "finish", value)
scene.addMetadataBlock(metadata, ["material", "mass"], ["stainless steel", "2"])
check(scene.getMetadata(metadata, "finish") == value, "metadata read back")
expect_error(lambda: scene.addMetadataBlock(metadata, ["a", "b"], ["1"]),
             "The number of names must be equal to the number of values")
definitions = scene.getMetadatasDefinitions([metadata, 0])
check(len(definitions) == 2 and len(definitions[1]) == 0, "definitions per identifier")
check([(p.name, p.value) for p in definitions[0]] ==
      [("finish", value), ("material", "stainless steel"), ("mass", "2")], "definition pairs")
made = scene.createMetadatasFromDefinitions([nut], [definitions[0]])
check(scene.getMetadata(made[0], "finish") == value, "copied definition")

check(scene.findByMetadata("material", ".*steel", []) == [bolt, nut], "search by metadata")
check(scene.findByMetadata("material", "steel", []) == [], "whole value must match")
check(scene.findByProperty("Name", "N.t", []) == [nut], "search by property")
expect_error(lambda: scene.findByMetadata("material", "(", []), "Invalid regular expression")

scene.setLocalMatrix(bolt, [[1, 0, 0, 1], [0, 1, 0, 2], [0, 0, 1, 3], [0, 0, 0, 1]])
scene.applyTransformation(bolt, [[2, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
check(scene.getLocalMatrix(bolt)[0] == [2, 0, 0, 2], "applied in the parent's frame")
expect_error(lambda: scene.rotate(bolt, [0, 0, 0], 90), "malformed rotation axis")
expect_error(lambda: scene.setPivotOnly(bolt, [[1, 0, 0, 0], [0, 0, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]),
             "Matrix is not invertible")

print("scene components ok")
