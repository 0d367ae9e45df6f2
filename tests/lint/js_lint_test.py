#!/usr/bin/env python3
"""Every JavaScript file of the tree is laid out as .prettierrc.json says and passes eslint's checks
(tests/lint/eslint.config.mjs), with the versions tests/lint/package-lock.json pins. A file that
prettier would change, or that eslint faults, fails the test; "make format-js" lays the files out.

usage: js_lint_test.py SOURCE_DIR"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import needs  # noqa: E402

PATTERNS = ["*.js", "*.mjs", "*.cjs"]


def js_files(source):
    """The JavaScript files that git knows of or would add, the packages' own left out."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "--cached", "--others", "--exclude-standard",
                             *PATTERNS], capture_output=True, text=True, check=True).stdout
    return sorted(f for f in set(listed.split()) if os.path.exists(os.path.join(source, f)))


def main():
    source = os.path.abspath(sys.argv[1])
    found, missing = needs.find("node", "npm")
    if missing:
        return needs.missing_status("the JavaScript lint test", missing)
    here = os.path.join(source, "tests", "lint")
    env = dict(os.environ, PATH=os.path.dirname(found["npm"]) + ":" + os.environ.get("PATH", ""))
    subprocess.run([os.path.join(here, "install.sh")], check=True, env=env, stdout=sys.stderr)
    files = js_files(source)
    assert len(files) > 30, f"only {len(files)} JavaScript files found under {source}"
    bin_dir = os.path.join(here, "node_modules", ".bin")
    layout = subprocess.run([os.path.join(bin_dir, "prettier"), "--check", *files], cwd=source, env=env,
                            capture_output=True, text=True)
    lint = subprocess.run([os.path.join(bin_dir, "eslint"), "--config", os.path.join(here, "eslint.config.mjs"),
                           "--max-warnings", "0", *files], cwd=source, env=env, capture_output=True, text=True)
    failed = False
    if layout.returncode != 0:
        print(layout.stdout + layout.stderr)
        print("FAIL: files not laid out as .prettierrc.json says; \"make format-js\" lays them out")
        failed = True
    if lint.returncode != 0:
        print(lint.stdout + lint.stderr)
        print("FAIL: eslint finds faults")
        failed = True
    if failed:
        return 1
    print(f"ok: {len(files)} JavaScript files laid out as prettier says, and eslint finds nothing")
    return 0


if __name__ == "__main__":
    sys.exit(main())
