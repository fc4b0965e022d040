// SPDX-License-Identifier: GPL-3.0-or-later
// The text transformations live in one file per family beside this one.
