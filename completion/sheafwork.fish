# Completion of sheafwork's command line in fish: the options, short and long, each with the
# first words of its help, a directory after -d and --directory, nothing offered for a number
# or a FORMAT, and files for FILE (fish's own default). The options are read from the
# program's own --help when fish first completes sheafwork, so that they are listed in one
# place: an option's names start its line, two blanks in with a letter, six without; a long
# name may hold a '-' (--page-name) and may stand alone on its line, its words on the next.
# The directories that complete the value being typed: the word less an option before it
# (--directory=, or -d with letters before it) where the value shares its word.
function __sheafwork_directories --argument-names letter
    set -l token (commandline -ct)
    string match -rq -- '^(?:--[^=]*=|-[[:alnum:]]*'$letter')(?<rest>.*)$' $token
    and set token $rest
    __fish_complete_directories "$token" ''
end

function __sheafwork_complete_from_help
    set -l pending
    for line in (command sheafwork --help 2>/dev/null)
        if set -q pending[1]
            # The words under a name that stood alone on its line.
            complete -c sheafwork $pending -d (string trim -- $line)
            set pending
            continue
        end
        string match -rq -- '^(?:  -(?<short>[[:alnum:]]), |      )--(?<long>[[:alnum:]][[:alnum:]-]*)(?:=(?<value>[[:upper:]]+))?(?:  +(?<words>.*))?$' $line
        or continue
        set -l names -l $long
        test -n "$short"; and set -a names -s $short
        switch "$value"
            case DIR
                set -a names -x -a "(__sheafwork_directories '$short')"
            case '?*'
                set -a names -x
        end
        if test -n "$words"
            complete -c sheafwork $names -d $words
        else
            set pending $names
        end
    end
end
__sheafwork_complete_from_help
