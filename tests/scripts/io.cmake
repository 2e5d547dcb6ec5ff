# The io module's scripting functions.

ormel_script_test(IoApi
  CHECKS --expect "io api ok"
         --expect "cloudFile:[[:space:]]*\\[\"dropBox\", DropBoxAccess\\(\"box/path\", \"\\*+\"\\)\\]"
         --expect "cloudFile:[[:space:]]*\\[\"webDAV\", WebDAVAccess\\(\"p\", \"host\", 8080, io\\.Protocol\\.HTTPS, \"me\", \"\\*+\", \"url\"\\)\\]"
         --expect "executing command io\\.exportScene"
         --expect "Import of .*short\\.stl failed"
         --reject "not-for-logs"
         --absent "tmp/*"
  RUN io_api.py)
