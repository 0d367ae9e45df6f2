# Convenience targets over CMake.
BUILD ?= build
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

PGO_BUILD ?= build-pgo
WINDOWS_BUILD ?= build-windows

# Sanitizer reports end the program with a stack trace and a failing status.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all run test test-sanitize fuzz pgo windows clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DOXEL_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD))
	cmake --build $(BUILD) -j

run: all
	./$(BUILD)/oxel

# The whole suite, the Windows programs under Wine included (label wine): they need the Windows build
# and Wine, installed when missing as make windows installs what it needs.
test: all windows
	windows/need.sh test || [ $$? = 3 ]
	ctest --test-dir $(BUILD) --output-on-failure -j4

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Release -DOXEL_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j4

# Both fuzz targets (clang, libFuzzer) at once, FUZZ_SECONDS each, from the stored corpus.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DOXEL_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j
	tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# A profile-guided build: built once with instrumentation, trained on bench and perft, then built
# again from the profile. The same programs with the same output, in $(PGO_BUILD)/.
PGO_TRAINING = printf 'bench\nperft 5\nbye\n'

pgo:
	rm -rf $(PGO_BUILD)
	cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=Release -DOXEL_TESTS=OFF -DOXEL_BENCHMARKS=OFF \
	  -DCMAKE_CXX_FLAGS="-fprofile-generate -fprofile-update=single"
	cmake --build $(PGO_BUILD) -j --target oxel oxel_tt
	$(PGO_TRAINING) | $(PGO_BUILD)/oxel > /dev/null
	$(PGO_TRAINING) | $(PGO_BUILD)/oxel_tt > /dev/null
	cmake -S . -B $(PGO_BUILD) -DCMAKE_CXX_FLAGS="-fprofile-use -fprofile-correction -Wno-missing-profile"
	cmake --build $(PGO_BUILD) -j --target oxel oxel_tt

# Both programs for 64-bit Windows, cross-built with MinGW-w64 and linked statically, with every warning
# an error: $(WINDOWS_BUILD)/oxel.exe, oxel_tt.exe and oxel-windows.zip. Installs MinGW-w64 and zip
# when they are missing (with OXEL_SKIP_MISSING_TOOLS=1, leaves the build out instead).
windows:
	@windows/need.sh build || { [ $$? = 3 ] && echo "make windows: left out" && exit 0; } && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS=-Werror -DOXEL_TESTS=OFF -DOXEL_BENCHMARKS=OFF && \
	cmake --build $(WINDOWS_BUILD) -j4

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(PGO_BUILD) $(WINDOWS_BUILD)
