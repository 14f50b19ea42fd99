# Writes the checksums of the shipped files in the format of sha256sum.
#   cmake -DLIST=<file of "relative/name=/source/path" lines> -DOUTPUT=<file> -P write_checksums.cmake
file(STRINGS ${LIST} entries)
set(text "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "=.*$" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" source "${entry}")
  file(SHA256 ${source} sum)
  string(APPEND text "${sum}  ${name}\n")
endforeach()
# Whole or not at all: a half-written list would pass a shipped file off as the player's.
file(WRITE ${OUTPUT}.tmp "${text}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
