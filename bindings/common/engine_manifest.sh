# Sourced by the packages' build scripts with root set to the checkout: sets manifest to the
# engine's source list that a configured CMake build writes (engine-sources.txt; the first build
# folder's, or the one NORAV_ENGINE_SOURCES names), version_file to the version.txt beside it and
# version to the project's version in it. Exits when either is missing.
manifest="${NORAV_ENGINE_SOURCES:-}"
if [[ -z "$manifest" ]]; then
    for candidate in "$root"/build/*/engine-sources.txt; do
        manifest="$candidate"
        break
    done
fi
if [[ ! -f "$manifest" ]]; then
    echo "no engine-sources.txt: configure a build first (cmake --preset cli)" >&2
    exit 1
fi
version_file="$(dirname "$manifest")/version.txt"
if [[ ! -f "$version_file" ]]; then
    echo "no version.txt beside $manifest: configure that build again" >&2
    exit 1
fi
version="$(<"$version_file")"
