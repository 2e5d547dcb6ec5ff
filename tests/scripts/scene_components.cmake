# Components, metadata, searches and matrices as scripts call them: the
# enumeration checks, the list and text conversions and the messages.
ormel_script_test(SceneComponents CHECKS --expect "scene components ok" RUN scene_components.py)
