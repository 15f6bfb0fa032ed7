# Writes velmix-cli's manual page from its own --help, so the page lists the commands the program
# has. Called with -DVELMIX_CLI=<program> -DVERSION=<version> -DOUTPUT=<file>.
execute_process(COMMAND "${VELMIX_CLI}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "velmix-cli --help failed")
endif()
# roff reads a backslash as an escape and a line starting with a dot or quote as a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE "${OUTPUT}" ".TH VELMIX-CLI 1 \"\" \"Velmix! ${VERSION}\" \"User Commands\"
.SH NAME
velmix-cli \\- work with Velmix! projects from the command line
.SH SYNOPSIS
.B velmix-cli
.I COMMAND
.RI [ ARGUMENTS ]
.br
.B velmix-cli
.I COMMAND
.B --help
.br
.B velmix-cli --version
.SH DESCRIPTION
.nf
${help}.fi
.SH SEE ALSO
The editor, velmix, has its manual in /usr/share/doc/velmix/manual.
")
