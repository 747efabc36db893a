# bash completion for vorlin
#
# Commands and options come from the tool's own --help, so the completion
# stays true for every version of the tool it is installed with.

_vorlin_commands()
{
    "$1" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p'
}

_vorlin_options()
{
    "$1" "$2" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u
}

_vorlin()
{
    local cur prev tool command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    tool=${COMP_WORDS[0]}

    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$(_vorlin_commands "$tool") --help --version" -- "$cur"))
        return
    fi
    command=${COMP_WORDS[1]}

    case $prev in
        --template-dir|--plugin-path|--data)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --context|--output|-o|--catalog)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --theme|--library|--locale|--language|--set|--bind|--port|--format|--limit-*|--max-*)
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_vorlin_options "$tool" "$command")" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -F _vorlin vorlin
