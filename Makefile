# Convenience targets over CMake. Each target that builds first installs what it needs when it is
# missing (setup/need.sh, with the groups of setup/needs.txt).
BUILD ?= build
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
PGO_BUILD ?= build-pgo
WINDOWS_BUILD ?= build-windows
DEB_BUILD ?= build-deb
JOBS ?= 4
PREFIX ?= /usr/local
NEED = setup/need.sh
WEB_BUILD ?= build-web
WEB_SITE = $(WEB_BUILD)/site
WEB_PORT ?= 8014
WEB_LAN ?=

# Sanitizer reports end the program with a stack trace and a failing status.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all programs run test check test-web test-sanitize fuzz pgo windows windows-programs web web-site \
	serve install deb format format-js clean match openbench calibrate

# OpenBench's client builds an engine as "make EXE=NAME" (with -j, and a compiler as CXX= or CC=):
# then the program it gets is the hashing engine under that name (see the target openbench).
ifdef EXE
.DEFAULT_GOAL := openbench
endif

# Everything that $(BUILD) is configured for: the programs, and the tests once a test target has
# switched them on, and the micro-benchmarks where Google Benchmark is installed.
all:
	$(NEED) build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# What playing needs and no more: the two programs.
programs:
	$(NEED) build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target oxel oxel_tt

run: programs
	./$(BUILD)/oxel

# A test target's build: the tests switched on, told where the Windows programs and the page are.
CONFIGURE_TESTS = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DOXEL_TESTS=ON \
	-DOXEL_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) -DOXEL_WEB_SITE=$(abspath $(WEB_SITE))

# The suite with the tools installed here: a test whose tool is missing fails and names the package
# (OXEL_ALLOW_SKIP=1 makes it a skip). The Windows programs are built for their tests under Wine
# where MinGW-w64 is installed, and the page for its tests where Emscripten, Node.js and npm are;
# where they are not, those tests say so.
test:
	$(NEED) build
	$(CONFIGURE_TESTS)
	cmake --build $(BUILD) -j $(JOBS)
	@if $(NEED) --check windows; then $(MAKE) --no-print-directory windows-programs; fi
	@if $(NEED) --check web; then $(MAKE) --no-print-directory web-site; fi
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# What every test needs, installed where missing, then the suite.
check:
	$(NEED) build test windows web
	$(MAKE) test

# The page's tests alone: the engine in WebAssembly under Node.js, and the page in headless Chromium.
test-web: web
	$(NEED) build
	$(CONFIGURE_TESTS)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -L web

# The page in one folder, $(WEB_SITE), that any static host can serve: both engines in WebAssembly,
# the page and its libraries. Installs cmake, Emscripten, Node.js and npm when they are missing.
web:
	$(NEED) web
	$(MAKE) --no-print-directory web-site

web-site:
	JOBS=$(JOBS) web/build.sh $(WEB_SITE)

# Builds the page and serves it on this machine; open the address it prints. WEB_LAN=1 serves it to
# the local network too (a phone), with a warning.
serve: web
	python3 web/serve.py $(WEB_SITE) --port $(WEB_PORT)$(if $(WEB_LAN), --lan)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	$(NEED) build
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DOXEL_TESTS=ON -DOXEL_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Both fuzz targets (clang, libFuzzer) at once, FUZZ_SECONDS each, from the stored corpus.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DOXEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A profile-guided build: built once with instrumentation, trained on searches (bench, and a game
# that the engine plays against itself at depth 6), then built again from the profile. The same
# programs with the same output, in $(PGO_BUILD)/.
PGO_TRAINING = { printf 'bench\nsd 6\n'; for move in $$(seq 60); do echo on; done; echo bye; }
PGO_USE = -fprofile-use -fprofile-correction -Wno-missing-profile

pgo:
	$(NEED) build
	rm -rf $(PGO_BUILD)
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DOXEL_TESTS=OFF -DOXEL_BENCHMARKS=OFF \
	  -DCMAKE_CXX_FLAGS="-fprofile-generate -fprofile-update=single"
	cmake --build $(PGO_BUILD) -j $(JOBS) --target oxel oxel_tt
	$(PGO_TRAINING) | $(PGO_BUILD)/oxel > /dev/null
	$(PGO_TRAINING) | $(PGO_BUILD)/oxel_tt > /dev/null
	cmake -S . -B $(PGO_BUILD) -DCMAKE_CXX_FLAGS="$(PGO_USE)"
	cmake --build $(PGO_BUILD) -j $(JOBS) --target oxel oxel_tt

# Both programs for 64-bit Windows, cross-built with MinGW-w64 and linked statically, with every
# warning an error: $(WINDOWS_BUILD)/oxel.exe, oxel_tt.exe and oxel-VERSION-windows.zip. Installs cmake,
# MinGW-w64 and zip when they are missing.
windows:
	$(NEED) windows
	$(MAKE) --no-print-directory windows-programs

windows-programs:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS=-Werror -DOXEL_TESTS=OFF -DOXEL_BENCHMARKS=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# A match between two engines (match/README.md): make match ARGS='-engine cmd=build/oxel_tt -engine
# cmd=fairymax proto=xboard -games 20 -concurrency 4'. Builds the programs first, and fetches the
# runner's pinned npm packages once (Node.js and npm from Debian, the group "match").
match: programs
	$(NEED) match
	match/install.sh
	node match/match.mjs $(ARGS)

# The hashing engine as OpenBench builds it, in the top folder as $(EXE) (make EXE=NAME): built with the
# compiler alone, no CMake, from the sources of oxel_tt and its own entry, frontend/openbench_main.cpp,
# which runs the benchmark when started as "NAME bench". The objects go to $(OPENBENCH_BUILD).
OPENBENCH_BUILD ?= build-openbench
# OpenBench names the compiler as CXX= when its name has "++" in it, else as CC= (gcc, clang, cc, with
# a version or a target around it: gcc-12, x86_64-w64-mingw32-gcc). Given as CC, the C++ driver of the
# same compiler builds (g++, clang++, c++), as CXX= would: the C driver compiles C++ but does not link
# its library. A name of none of these builds as it is and links the C++ library by name.
ifeq ($(origin CXX),command line)
  OPENBENCH_CXX = $(CXX)
else ifeq ($(origin CC),command line)
  OPENBENCH_CXX = $(shell printf '%s\n' '$(CC)' | sed -e '/++/b' -e 's/gcc\([^/ ]*\)$$/g++\1/' -e t \
    -e 's/clang\([^/ ]*\)$$/clang++\1/' -e t -e 's/\(^\|[/ ]\)cc$$/\1c++/')
  OPENBENCH_LIBS = $(if $(findstring ++,$(OPENBENCH_CXX)),,-lstdc++ -lm)
else
  OPENBENCH_CXX = $(CXX)
endif
# On Windows the program carries its C++ runtime, so that it runs without MinGW's DLLs beside it.
ifeq ($(OS),Windows_NT)
  OPENBENCH_PLATFORM = platform/windows.cpp
  OPENBENCH_LINK = -static
else
  OPENBENCH_PLATFORM = platform/posix.cpp
endif
OPENBENCH_SOURCES = platform/clock.cpp $(OPENBENCH_PLATFORM) $(wildcard position/*.cpp eval/*.cpp search/*.cpp) \
	$(filter-out frontend/main.cpp,$(wildcard frontend/*.cpp))
OPENBENCH_OBJECTS = $(OPENBENCH_SOURCES:%.cpp=$(OPENBENCH_BUILD)/%.o)
# Link-time optimisation as the CMake build has it; the slider tables are worked out at compile time,
# in more steps than the compilers allow by default. (Worked out only when the target is built.)
OPENBENCH_CLANG = $(findstring clang,$(shell $(OPENBENCH_CXX) --version))
OPENBENCH_LTO = $(if $(OPENBENCH_CLANG),-flto,-flto=auto)
OPENBENCH_CONSTEXPR = $(if $(OPENBENCH_CLANG),-fconstexpr-steps=1000000000,-fconstexpr-ops-limit=1000000000)
# The version is the project's, as CMakeLists.txt names it.
OPENBENCH_VERSION = $(shell sed -n 's/^project.oxel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
OPENBENCH_FLAGS = -std=c++17 -O3 -DNDEBUG -DOXEL_TT=1 '-DOXEL_VERSION="$(OPENBENCH_VERSION)"' -fno-exceptions \
	-Wall -Wextra -Wshadow -I. $(OPENBENCH_LTO)

openbench: $(OPENBENCH_OBJECTS)
	@test -n "$(EXE)" || { echo "make openbench needs a name for the program: make EXE=NAME"; exit 1; }
	$(OPENBENCH_CXX) $(OPENBENCH_FLAGS) $(OPENBENCH_OBJECTS) $(OPENBENCH_LINK) $(OPENBENCH_LIBS) -o $(EXE)

$(OPENBENCH_BUILD)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(OPENBENCH_CXX) $(OPENBENCH_FLAGS) $(if $(findstring sliders,$<),$(OPENBENCH_CONSTEXPR)) -MMD -MP -c $< -o $@

-include $(OPENBENCH_OBJECTS:.o=.d)

# The calibration of the levels (match/README.md): each level against stockfish at several UCI_Elo
# values, fairymax, hoichess, phalanx and the levels next to it, at 10 s + 0.1 s, and the Elo of each
# fitted with its interval, beside the table the engine carries. A full run is thousands of games:
# make calibrate ARGS='-pairs 10 -concurrency 8'. Needs stockfish, fairymax, hoichess and phalanx.
calibrate: programs
	$(NEED) match calibrate
	match/install.sh
	node match/calibrate.mjs $(ARGS)

# Both programs, their manual pages and the plugin files by which xboard lists them, under PREFIX
# (bin/, share/man/man6/, share/games/plugins/uci/). Builds the programs first where $(BUILD) has
# none yet, and brings them up to date where it has.
install:
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  echo "make install: nothing is built in $(BUILD) yet, so the programs are built first"; \
	  $(MAKE) --no-print-directory programs; \
	fi
	cmake --build $(BUILD) -j $(JOBS) --target oxel oxel_tt
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(DEB_BUILD)/oxel_VERSION_ARCH.deb: both programs in /usr/games, their manual
# pages, the plugin files and the licence as its copyright file (deb/build.sh). Installs what it
# needs when it is missing (the group deb of setup/needs.txt).
deb:
	$(NEED) build deb
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_INSTALL_BINDIR=games -DOXEL_TESTS=OFF -DOXEL_BENCHMARKS=OFF
	cmake --build $(DEB_BUILD) -j $(JOBS) --target deb

# Lays out every C++ file as .clang-format says (the format test fails on one that needs it).
format:
	$(NEED) format
	git ls-files -z --cached --others --exclude-standard '*.cpp' '*.h' | xargs -0 clang-format-14 -i

# Every JavaScript file laid out by prettier, and eslint's fixes made, with the pinned versions
# (tests/lint/package-lock.json).
format-js:
	$(NEED) match
	tests/lint/install.sh
	git ls-files -z --cached --others --exclude-standard '*.js' '*.mjs' '*.cjs' | \
	  xargs -0 tests/lint/node_modules/.bin/prettier --log-level warn --write
	git ls-files -z --cached --others --exclude-standard '*.js' '*.mjs' '*.cjs' | \
	  xargs -0 tests/lint/node_modules/.bin/eslint --config tests/lint/eslint.config.mjs --fix

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PGO_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD) $(DEB_BUILD) \
	  $(OPENBENCH_BUILD)
