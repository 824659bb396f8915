#!/bin/sh
# enrolpad.exe of the program folder, as perlin2001 starts it: the pre-enrolment program laid
# beside it.
exec "$(dirname "$0")/enrolpad" "$@"
