#!/usr/bin/env bash
# Draws docs/architecture.svg from docs/architecture.dot with Graphviz (Debian package graphviz).
set -euo pipefail
docs=$(cd "$(dirname "$0")" && pwd)
dot -Tsvg "$docs/architecture.dot" -o "$docs/architecture.svg"
