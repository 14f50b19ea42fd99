#!/bin/sh
# Every quoted include names its file from a top folder ("storage/file_read.h"),
# never beside the includer nor through "..": then only the include root of
# the includer's layer decides what it may see. Prints each include that does not.
cd "${1:?source folder}" || exit 2
folders="sim storage look help ui protocol submit simulator hall tests tools fuzz bench"
quoted='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
bad=$(
  {
    grep -rnE "$quoted" --include='*.h' --include='*.cpp' $folders |
      grep -vE '#[[:space:]]*include[[:space:]]*"(sim|storage|look|help|ui|protocol|submit|simulator|hall|tests|tools|fuzz|bench)/'
    grep -rnE "$quoted"'[^"]*\.\./' --include='*.h' --include='*.cpp' $folders
  } | sort -u)
if [ -n "$bad" ]; then
  echo "Includes not rooted at a top folder:"
  echo "$bad"
  exit 1
fi
