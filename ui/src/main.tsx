import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppRoot } from "./views/AppRoot";
import "./styles/base.css";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppRoot />
    </StrictMode>,
  );
}
