# Calmora: `make run` installs what is missing, builds and starts the app;
# `make test` does the same install and build, then runs every test suite.
# `make bench` runs the benchmarks (BENCH_ARGS="--only session --period 20" for a quick look,
# BENCH_ARGS="--only memory --long 3600" for an hour's memory trend).
# `make windows` installs what is missing, builds the UI and cross-compiles build-win/calmora.exe
# with mingw-w64 (no Linux build needed).
# `make package` builds the Debian package build/calmora_<version>_amd64.deb.
# `make format` formats the C++ (.clang-format) and the UI and e2e code (ui/.prettierrc.json).
.PHONY: build run test bench clean windows package format

build:
	@scripts/install-deps.sh
	@scripts/build.sh

run: build
	@scripts/run.sh

test: build
	@scripts/test.sh

package: build
	@ninja -C build package

bench: build
	@scripts/with-display.sh node bench/bench.mjs $(BENCH_ARGS)

windows:
	@scripts/install-deps.sh
	@cd ui && npm run --silent build
	@scripts/windows-build.sh

format:
	@git ls-files '*.cpp' '*.h' ':!ui/' | xargs clang-format -i
	@cd ui && npm run --silent format

# Every build folder (build, build-asan, build-fuzz, build-win, ...) and the built UI.
clean:
	rm -rf build build-* ui/dist
