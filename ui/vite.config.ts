import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The shell's content policy allows scripts from the page's own origin only.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: "es2022",
    // Non-ASCII characters written as escapes: WebKit keeps an ASCII script as the bytes it was
    // served, but decodes any other into a second copy (two bytes a character once one is beyond
    // Latin-1) that the page holds for its life.
    rolldownOptions: { output: { charset: "ascii" } },
  },
  server: { port: 5173, strictPort: true },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["src/test-setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
  },
});
