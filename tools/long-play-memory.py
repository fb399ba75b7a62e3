#!/usr/bin/env python3
"""The program's memory over a long afternoon: 100 journeys of the "itunes" edition, headless,
offline, with the ads sandbox (interstitials and videos filling, banners not, so that none
covers the step-five buttons), each the menu, the workshop's five steps, bites, a photo, the
puzzle, balloons and home, its documents and photos in absolute folders as a real run's are.
Reads the resident size at each saved photo and the peak.

  tools/long-play-memory.py [FROSTELLA] [--journeys N] [--relative]
"""
import argparse, os, shutil, subprocess, sys, tempfile, time

JOURNEY = """# journey {n}
# an alert over the menu (the rate prompt) is cancelled by the back key
key back
wait 300
tap 260 305
wait 1300
tap 285 445
wait 800
tap 70 95
wait 600
tap {scoop} 270
wait 500
tap 285 445
wait 800
tap 285 445
wait 1500
# an interstitial, when one shows at step four, closes at a touch; a video by its button
tap 160 180
wait 1200
tap 296 24
wait 1200
tap 285 445
wait 1500
tap 160 250
wait 200
tap 165 400
wait 200
tap 97.6 35
wait 800
alert 1
wait 600
tap 35.2 35
wait 2500
tap 263.5 91.5
wait 800
tap 285 445
wait 3000
# home; a second tap in case a balloon took the first
tap 285 35
wait 1500
tap 285 35
wait 1500
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("frostella", nargs="?", default="build/release/frostella")
    parser.add_argument("--journeys", type=int, default=100)
    parser.add_argument("--relative", action="store_true", help="relative --documents and --photos")
    args = parser.parse_args()
    binary = os.path.abspath(args.frostella)
    work = tempfile.mkdtemp(prefix="frostella-long-play-")
    try:
        script = os.path.join(work, "journeys.txt")
        with open(script, "w") as f:
            f.write("wait 600\n")
            for n in range(1, args.journeys + 1):
                f.write(JOURNEY.format(n=n, scoop=92 + (n % 2) * 130))
            f.write("quit\n")
        sandbox = os.path.join(work, "sandbox.json")
        with open(sandbox, "w") as f:
            f.write('{"default": {"banner": {"fill_rate": 0}}}\n')
        docs, photos = ("docs", "photos") if args.relative else (os.path.join(work, "docs"), os.path.join(work, "photos"))
        game = subprocess.Popen([binary, "--headless", "--edition", "itunes", "--ads-sandbox", sandbox,
                                 "--documents", docs, "--photos", photos, "--script", script],
                                cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        photo_dir = os.path.join(work, "photos")
        rss, peak = {}, 0.0
        while game.poll() is None:
            status = {}
            try:
                with open(f"/proc/{game.pid}/status") as f:
                    for line in f:
                        key, _, value = line.partition(":")
                        if key in ("VmRSS", "VmHWM"):
                            status[key] = int(value.split()[0]) / 1024
            except OSError:
                pass
            peak = max(peak, status.get("VmHWM", 0))
            count = len(os.listdir(photo_dir)) if os.path.isdir(photo_dir) else 0
            if count and count not in rss and "VmRSS" in status:
                rss[count] = status["VmRSS"]
            time.sleep(0.01)
        saved = len(os.listdir(photo_dir)) if os.path.isdir(photo_dir) else 0
        if game.returncode != 0 or saved != args.journeys:
            sys.exit(f"the run ended with {game.returncode} after {saved} photos: {game.stderr.read().decode()[-2000:]}")
        middle = args.journeys // 2
        most = max(v for k, v in rss.items() if k > middle)
        print(f"resident after journeys 1 / {middle} / {args.journeys}: {rss.get(1, 0):.0f} / {rss.get(middle, 0):.0f} / "
              f"{rss.get(args.journeys, 0):.0f} MB; the most of {middle + 1}-{args.journeys}: {most:.0f} MB "
              f"({most / rss[middle]:.3f} x journey {middle}); peak {peak:.0f} MB")
        print("every tenth journey:", " ".join(f"{rss.get(k, 0):.0f}" for k in range(10, args.journeys + 1, 10)), "MB")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
