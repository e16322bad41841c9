#!/usr/bin/env bash
# Sets up, builds a Release build and starts Lumivesk from the repository root.
# shellcheck source=scripts/lib.sh
. "$(dirname "$0")/scripts/lib.sh"
./scripts/setup.sh play
release_build  # the build the Debian package is made from too
# Settings and the best score live in the player's own folder (as for the installed game), so
# cleaning the build loses nothing; a first start there begins from build/release/Game.ini.
exec ./build/release/lumivesk --config-dir "${XDG_DATA_HOME:-$HOME/.local/share}/lumivesk" "$@"
