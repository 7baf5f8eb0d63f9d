// Placeholder so the library target exists until the conversion code lands.
