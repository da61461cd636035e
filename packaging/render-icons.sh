#!/usr/bin/env bash
# Renders the icon's PNG sizes from its SVG drawing (rsvg-convert, Debian package librsvg2-bin).
# The PNG files are kept in the repository, so building the package does not need this.
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "org.norav.Zorevudo-$size.png" \
        org.norav.Zorevudo.svg
done
