// Anchor of the module-family library; each family lives in its own file beside this one.
