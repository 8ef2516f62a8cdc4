// window-layer helpers
