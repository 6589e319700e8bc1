# How to run the connector and the router from a script that ../run started.

payments=$(realpath "$(dirname "${BASH_SOURCE[0]}")")

expect() {
  [[ $2 == "$3" ]] || { printf 'Wrong %s. Found:\n%s\nExpected:\n%s\n' "$1" "$2" "$3" >&2 && exit 1; }
}

# The libraries announce themselves as they load, and a folder lists its files in no particular order.
results() { sed '/^Thread \[/d' "$@" | LC_ALL=C sort; }

# connect BROKER_URI COUNT: runs the connector on the folder "inbox" until it has reported so many outcomes.
connect() (
  : >connector.output
  "$QIRVO_EXAMPLES/example_connector" "$1" PAYMENTS inbox \
    "$payments/mt103.template.xml" "$payments/mt103-to-pacs.008.xslt" >>connector.output &
  connector=$!
  deadline=$((SECONDS + 120))
  while (($(results connector.output | wc -l) < $2 && SECONDS < deadline)) && kill -0 "$connector"; do sleep 0.1; done
  kill -TERM "$connector"
  wait "$connector" && results connector.output
)

route() { "$QIRVO_EXAMPLES/example_router" "$QIRVO_BROKER_URI" "$1" | results; }
