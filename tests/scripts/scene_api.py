# Scene entries through olm.scene: the journal's SCRIPT lines replay the
# call made (names with quotes and line breaks included), the packed tree
# goes out as an object and comes back as a list, several results come
# back as a dict, MBB as an olm.geom.OBB.
import os
import re
import shutil
import tempfile
import olm

scene = olm.scene
core = olm.core


def check(condition, text):
    if not condition:
        raise Exception(text)


def expect_error(call, message):
    try:
        call()
    except olm.Error as error:
        check(str(error) == message, "expected %r, got %r" % (message, str(error)))
        return
    raise Exception("no olm.Error, expected %r" % message)


check(scene.Occurrence == 12000 and scene.Part == 12002 and scene.VariantComponent == 12020, "entity constants")

folder = tempfile.mkdtemp()
try:
    log = os.path.join(folder, "journal.log")
    core.setLogFile(log)
    core.addLogFileVerbose(core.Verbose.SCRIPT)
    root = scene.getRoot()
    weird = 'say "hi"\nand \\ go'
    made = scene.createOccurrence(weird, root)
    core.removeLogFileVerbose(core.Verbose.SCRIPT)
    with open(log, encoding="utf-8") as journal:
        lines = [re.sub(r"^\[[^]]*\] ", "", line.rstrip("\n")) for line in journal]
    call = lines.index("scene.createOccurrence(name, parent)")
    replay = "\n".join(lines[call - 2:call + 1])
    exec(replay, {"scene": scene})
    children = scene.getChildren(root)
    check(len(children) == 2, "replayed call made no occurrence: %r" % replay)
    check(scene.getNodeName(children[1]) == weird, "replayed name %r" % scene.getNodeName(children[1]))
finally:
    shutil.rmtree(folder)

# The packed tree: out as olm.scene.PackedTree, back as an 8-item list.
a = scene.createOccurrence("A", made)
b = scene.createOccurrence("B", a)
scene.createOccurrence("D", b)
scene.createOccurrence("C", a)
tree = scene.getCompleteTree(a)
check(tree.parents == [-1, 0, 1, 0] and tree.names == ["A", "B", "D", "C"], "packed %r" % (tree,))
check(tree.visibles == [1, 1, 1, 1], "visibles %r" % tree.visibles)
empty = scene.createOccurrence("Empty", 0)
rebuilt = scene.createCompleteTree([[0, 0, 0, 0], tree.parents, tree.names, tree.visibles, tree.materials,
                                    tree.transformIndices, tree.transformMatrices, tree.customProperties], empty)
check(len(rebuilt) == 4 and rebuilt[0] == empty, "rebuilt %r" % rebuilt)
check(scene.getCompleteTree(empty).names == ["A", "B", "D", "C"], "rebuilt names")
# The same table as an object with the eight attributes.
other = scene.createOccurrence("Other", 0)
fields = scene.PackedTree([0, 0, 0, 0], tree.parents, tree.names, tree.visibles, tree.materials,
                          tree.transformIndices, tree.transformMatrices, tree.customProperties)
check(len(scene.createCompleteTree(fields, other)) == 4, "object form")
check(scene.getCompleteTree(other).parents == [-1, 0, 1, 0], "object form parents")
expect_error(lambda: scene.getCompleteTree(0, 2), "invalid value 2 for enum type Scene.VisibilityMode")
expect_error(lambda: scene.getChildren(999999), "The given identifier (999999) is not a valid occurrence")

# Several results as a dict; MBB as an OBB; counts as ints.
indexed = scene.getPartsTransformsIndexed([a])
check(list(indexed.keys()) == ["indices", "transforms"] and indexed["indices"] == [-1], "indexed %r" % indexed)
check(type(scene.getMBB([a])).__name__ == "OBB", "MBB type")
stats = scene.getSubTreeStats(a)
check(list(stats.keys())[0] == "partCount" and stats["partCount"] == 0, "stats %r" % stats)
check(scene.getPolygonCount([a]) == 0, "polygon count")
check(len(scene.computeSubTreeChecksum(a)) == 32, "checksum")
check(scene.getPartOccurrences(**{"from": 0}) == [], "keyword from")
print("scene api ok")
