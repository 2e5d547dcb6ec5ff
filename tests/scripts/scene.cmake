# The scene graph as scripts see it through the core functions.
ormel_script_test(SceneGraph CHECKS --expect "scene graph ok" RUN scene_graph.py)
# Undo is interactive only: the root's name comes back.
ormel_script_test(SceneGraphUndo
  CHECKS --input "import olm\\nolm.core.setModuleProperty('Core', 'EnableUndoRedo', 'True')\\nroot = [e for e in olm.core.getAllEntities() if olm.core.getEntityTypeString(e) == 'Occurrence'][0]\\nolm.core.setProperty(root, 'Name', 'Renamed')\\nolm.core.undo()\\nprint('after undo ' + olm.core.getProperty(root, 'Name'))\\n"
         --expect "after undo Root$")
