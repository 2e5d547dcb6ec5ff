# The CAD settings as scripts see them through the core functions.
ormel_script_test(CadSettings CHECKS --expect "cad settings ok" RUN cad_settings.py)
