# fish completion for skerrow: its options, the values of --color and --format, and files for
# CONFIG.
complete -c skerrow -s p -l preview -d 'Show the bulletin on standard output, write no file'
complete -c skerrow -s n -l check -d 'Do all a run does but replace the bulletin'
complete -c skerrow -l color -f -a 'auto always never' -d 'Colours in the preview'
complete -c skerrow -l format -x -a 'codes pcboard ansi pipe plain json' -d 'The bulletin format'
complete -c skerrow -l log-format -x -a 'callers synchronet mystic wwiv renegade icyboard enigma' -d 'The log format'
complete -c skerrow -s q -l quiet -d 'No warnings, and no bell or tone'
complete -c skerrow -s h -l help -d 'Show the help and exit'
complete -c skerrow -l version -d 'Show the version and exit'
