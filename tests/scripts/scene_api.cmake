# The scene entries as scripts call them: constants, conversions of the
# packed tree and of several results, and a journal that replays.
ormel_script_test(SceneApi CHECKS --expect "scene api ok" RUN scene_api.py)
