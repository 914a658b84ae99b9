# A single-player game in the window starts its random streams from the
# clock; the tests' games start from the fixed seed of the developer runs
# (KORV_SEED), so that they repeat, and match a headless run of as many ticks.
set(ENV{KORV_SEED} 20261217)
