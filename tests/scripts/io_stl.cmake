# STL files through olm.io (the scripts live with the STL tests).
foreach(kind binary ascii solid-binary)
  ormel_script_test(StlRoundTrip_${kind}
    CHECKS --expect "stl roundtrip ${kind} ok" --reject "Traceback"
    RUN ../IO/Formats/Stl/scripts/stl_files.py roundtrip ${kind})
endforeach()
ormel_script_test(StlRefused
  CHECKS --expect "stl refused ok" --reject "Traceback"
  RUN ../IO/Formats/Stl/scripts/stl_files.py refused)
ormel_script_test(StlExport
  CHECKS --expect "stl export ok" --reject "Traceback"
  RUN ../IO/Formats/Stl/scripts/stl_files.py export)
