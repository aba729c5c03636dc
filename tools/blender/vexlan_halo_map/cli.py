"""vexlan-cli as the add-on runs it: found once, given its arguments as a list (never through a
shell), its one line of failure turned into an error the add-on reports."""
import json
import os
import shutil
import subprocess

INSTALLED = "/usr/bin/vexlan-cli"


class CliError(Exception):
    pass


def find(preferred=""):
    """The vexlan-cli to run: the one the add-on's preferences name, else the one on PATH, else the
    installed one."""
    if preferred:
        path = os.path.abspath(os.path.expanduser(preferred))
        if not (os.path.isfile(path) and os.access(path, os.X_OK)):
            raise CliError(f"vexlan-cli is not at {path} (the add-on's preferences name it there)")
        return path
    found = shutil.which("vexlan-cli")
    if found:
        return found
    if os.access(INSTALLED, os.X_OK):
        return INSTALLED
    raise CliError("vexlan-cli was not found: install Vexlan, or name vexlan-cli in the add-on's "
                   "preferences")


def run(cli, *arguments):
    """Runs vexlan-cli with the arguments and gives its standard output and error; raises CliError
    with what it said when it fails."""
    try:
        done = subprocess.run([cli, *arguments], capture_output=True, text=True, check=False)
    except OSError as error:
        raise CliError(f"could not run {cli}: {error}") from error
    if done.returncode != 0:
        lines = [line for line in done.stderr.splitlines() if line.strip()]
        raise CliError(lines[-1] if lines else f"vexlan-cli failed (status {done.returncode})")
    return done.stdout, done.stderr


def run_json(cli, *arguments):
    stdout, _ = run(cli, *arguments)
    return json.loads(stdout)
